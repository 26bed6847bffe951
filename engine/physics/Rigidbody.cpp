/*
 * Keeps the body listed in the physics world while it is enabled. The destructor removes it as
 * well, because the world holds plain pointers, so RemoveBody can be called for a body that was
 * already taken out or never added.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"

Rigidbody::~Rigidbody()
{
    PhysicsWorld::Get().RemoveBody(this);
}

void Rigidbody::OnEnable()
{
    PhysicsWorld::Get().AddBody(this);
}

void Rigidbody::OnDisable()
{
    PhysicsWorld::Get().RemoveBody(this);
}
