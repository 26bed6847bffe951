#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

class Object;
class RefBase;

// While Instantiate copies a hierarchy, every Ref copied into the new
// components asks the active context whether its target lies inside the
// original hierarchy; if so it is pointed at the target's copy. A target
// whose copy does not exist yet is looked up again once all copies are made:
// one that has none by then lies outside and is kept.
class CloneContext {
public:
    // `objects`: how many objects and components the original holds.
    explicit CloneContext(std::size_t objects);
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    static CloneContext* current();

    void Map(const Object* original, Object* copy);
    // Points every pending reference at its target's copy.
    void Finish();

private:
    friend class RefBase;
    void Consider(RefBase& ref);
    void Forget(RefBase& ref);
    void Moved(RefBase& from, RefBase& to);

    std::unordered_map<const Object*, Object*> _copies;
    std::unordered_map<RefBase*, const Object*> _pending;
    CloneContext* _previous;
};
