#include "engine/scene/Object.h"

Object::Object() : _life(std::make_shared<engine_detail::ObjectLife>(engine_detail::ObjectLife{this})) {}

Object::Object(const Object&) : Object() {}

Object::~Object() { _life->object = nullptr; }
