/*
 * Keeps each Ref's slot and generation, and tells the CloneContext in progress, if there is one,
 * about Refs being copied, moved or destroyed. Copies go to Consider and moves to Moved along with
 * both Refs; with no context, only the handle is copied.
 */
#include "engine/scene/Ref.h"

#include "engine/scene/CloneContext.h"

RefBase::RefBase(const Object* target)
{
    // A null target leaves the default handle, whose slot 0 reads as null.
    if (target)
        _life = target->life();
}

RefBase::RefBase(const RefBase& other) : _life(other._life) { RegisterWithClone(); }

RefBase::RefBase(RefBase&& other) noexcept : _life(other._life)
{
    if (auto* ctx = CloneContext::current())
        ctx->Moved(other, *this);
}

RefBase& RefBase::operator=(const RefBase& other)
{
    _life = other._life;
    if (auto* ctx = CloneContext::current()) {
        ctx->Forget(*this);
        ctx->Consider(*this);
    }
    return *this;
}

RefBase& RefBase::operator=(RefBase&& other) noexcept
{
    _life = other._life;
    if (auto* ctx = CloneContext::current()) {
        ctx->Forget(*this);
        ctx->Moved(other, *this);
    }
    return *this;
}

RefBase::~RefBase()
{
    if (auto* ctx = CloneContext::current())
        ctx->Forget(*this);
}

void RefBase::Retarget(const Object* target) { _life = target ? target->life() : engine_detail::LifeHandle{}; }

void RefBase::RegisterWithClone()
{
    if (auto* ctx = CloneContext::current())
        ctx->Consider(*this);
}
