#pragma once

#include <gtest/gtest.h>
#include <string>

#include "document/VLDocumentKind.h"

// For a suite run once for each kind of library: the kinds, and each run named by its item type.
//
//     INSTANTIATE_TEST_SUITE_P(Kinds, Suite, EveryKind::values(), EveryKind::name);
namespace EveryKind {

inline auto values()
{
    return ::testing::Values(
        &VLDocumentKind::book(), &VLDocumentKind::album(), &VLDocumentKind::movie(), &VLDocumentKind::comic());
}

inline std::string name(const ::testing::TestParamInfo<const VLDocumentKind *> &info)
{
    std::string name;
    for (const QChar letter : info.param->itemType)
        name += letter.isLetterOrNumber() ? char(letter.toLatin1()) : '_';
    return name;
}

} // namespace EveryKind
