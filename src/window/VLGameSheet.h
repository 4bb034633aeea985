#pragma once

#include "window/VLSheet.h"

// The quiz: run without a completion handler; quitting finishes with 0.
class VLGameSheet : public VLSheet
{
public:
    virtual void reset() = 0;
};
