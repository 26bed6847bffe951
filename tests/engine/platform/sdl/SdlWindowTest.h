#pragma once

#include "engine/platform/sdl/SdlGlBackend.h"
#include "engine/render/Texture.h"
#include "tests/engine/platform/sdl/XvfbDisplay.h"
#include "tests/support/EngineTest.h"

#include <array>
#include <memory>

// A fresh runtime with a hidden window of 320 x 240 on a private Xvfb.
class SdlWindowTest : public EngineTest {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override
    {
        EngineTest::SetUp();
        const XvfbDisplay& x = XvfbDisplay::Get();
        if (!x.ok()) {
            if (x.error().find("not installed") != std::string::npos)
                GTEST_SKIP() << x.error();
            FAIL() << x.error();
        }
        backend = std::make_unique<SdlGlBackend>(Options());
        std::string error;
        ASSERT_TRUE(backend->Open(error)) << error;
    }
    void TearDown() override
    {
        if (backend)
            backend->Close();
        EngineTest::TearDown();
    }
    virtual SdlGlOptions Options()
    {
        SdlGlOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        return o;
    }
    // One frame as the main loop runs it: events, the frame, the picture.
    void Step()
    {
        ASSERT_TRUE(backend->PumpEvents());
        Frame();
        backend->Present();
    }
    // RGB of the pixel at screen point (x, y), origin lower-left.
    static std::array<int, 3> Pixel(const Texture& t, int x, int y)
    {
        int row = t.Height() - 1 - y;
        std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(t.Width()) + static_cast<std::size_t>(x)) * 4;
        const auto& p = t.Pixels();
        return {p[i], p[i + 1], p[i + 2]};
    }

    std::unique_ptr<SdlGlBackend> backend;
};
