#pragma once

// Work that finishes over several frames (a background scene load, a web
// request). Routines can co_await one; they resume once isDone() is true.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
    virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};
