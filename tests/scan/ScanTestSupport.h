#pragma once

#include "scan/camera/VLDecodingLoop.h"

#include "SyntheticBarcode.h"

#include <gtest/gtest.h>

// Shortens the loop's start delay and cycle for the test, and puts them back after it.
class ShortDecodingTimes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_startDelay = VLDecodingLoop::startDelay();
        m_cycle = VLDecodingLoop::cycle();
        VLDecodingLoop::setStartDelay(std::chrono::milliseconds(0));
        VLDecodingLoop::setCycle(std::chrono::milliseconds(1));
    }
    void TearDown() override
    {
        VLDecodingLoop::setStartDelay(m_startDelay);
        VLDecodingLoop::setCycle(m_cycle);
    }

    // A camera-sized frame holding the code's symbol, readable after scaling to 480 wide.
    static QImage barcodeFrame(const std::string &code)
    {
        SyntheticBarcode::Options options;
        options.moduleWidth = 4;
        return SyntheticBarcode::render(code, options);
    }
    static QImage frameWithoutSymbol() { return SyntheticBarcode::withoutSymbol(SyntheticBarcode::Options(), SyntheticBarcode::Scene::Text); }

private:
    std::chrono::milliseconds m_startDelay {};
    std::chrono::milliseconds m_cycle {};
};
