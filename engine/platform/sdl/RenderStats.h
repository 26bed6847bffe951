#pragma once

// What the last frame's drawing cost: GL draw calls (instanced draws count
// once), objects drawn (instances, UI quads), and the triangles handed to the
// driver.
struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    long long triangles = 0;
    int cameras = 0;

    void Clear() { *this = RenderStats{}; }
};
