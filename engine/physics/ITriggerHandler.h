#pragma once

class Collider;

// Implemented by components that want trigger contacts. A contact between
// collider A and collider B is reported to the handlers on A's object and
// on the object of A's rigid body (with `other` = B), and the same way for
// B. Handlers on inactive or dying objects get nothing; disabled
// behaviours do get contacts.
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
};
