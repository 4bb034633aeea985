#pragma once

#include "foundation/VLCodeFormatter.h"

namespace VLTest {

// Turns the process-wide ASIN switch on or off for one test and puts it back afterwards.
class AsinSwitch
{
public:
    explicit AsinSwitch(bool allows)
        : m_previous(VLCodeFormatter::isbnValidationAllowsASINs())
    {
        VLCodeFormatter::setIsbnValidationAllowsASINs(allows);
    }
    ~AsinSwitch() { VLCodeFormatter::setIsbnValidationAllowsASINs(m_previous); }

private:
    bool m_previous;
};

} // namespace VLTest
