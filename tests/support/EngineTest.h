#pragma once

#include "engine/loop/FrameLoop.h"

#include <gtest/gtest.h>

// A fresh headless runtime per test, stepped by hand on a virtual clock.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::Reset(); }
    void TearDown() override { FrameLoop::Reset(); }

    static constexpr float kDt = 0.1f;
    void Frame(float dt = kDt) { FrameLoop::RunFrame(dt); }
    void Frames(int n, float dt = kDt) { FrameLoop::RunFrames(n, dt); }
};
