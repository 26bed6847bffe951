/*
 * Builds a carrier whose vehicle is one copy of a template instead of an assembled deck; parking
 * and driving come from RailCarrier, which reaches that copy through vehicle(). BuildShuttle has
 * to precede BuildBlock, which hangs the ghost block under the new vehicle so that it travels
 * along.
 */
#include "equipment/carriers/Item_Info_Shuttle.h"

#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "equipment/common/GeneratedParts.h"

void Item_Info_Shuttle::BuildParts()
{
    if (!shuttlePrefab) {
        Log::Warning("Item " + _itemGUID + " (" + _itemName + "): the shuttle's item model lacks its vehicle; "
                     "nothing is built");
        return;
    }
    BuildShuttle();
    LayRails(-kRailOffset, kRailOffset);
    BuildBlock();
}

void Item_Info_Shuttle::BuildShuttle()
{
    GameObject* shuttle = GeneratedParts::Instance(*shuttlePrefab, transform(), Vector3(0.0f));
    shuttle->name = "Shuttle";
    _shuttle = shuttle;
    // Only the vehicle is picked: the root's volume is sized, then disabled.
    if (FitRootCollider(Vector3(parkedX(), height * 0.5f, 0.0f), Vector3(0.999f * width, 0.999f * height, 0.999f * width)))
        GetComponent<BoxCollider>()->SetEnabled(false);
    // A box the template already carries is reused and resized, so a second one is added only when
    // there is none.
    auto* own = shuttle->GetComponent<BoxCollider>();
    if (!own)
        own = shuttle->AddComponent<BoxCollider>();
    // In the vehicle's frame, whose z axis points up.
    own->center = Vector3(0.0f, 0.0f, height * 0.5f);
    // Height goes last here, but second in the root's volume: 3 m wide and 0.8 m high gives 2.997,
    // 2.997, 0.7992.
    own->size = Vector3(0.999f * width, 0.999f * width, 0.999f * height);
}

void Item_Info_Shuttle::BuildBlock()
{
    GameObject* block = GeneratedParts::Cube("Block", _shuttle->transform(), Vector3(0.0f, 0.0f, GeneratedParts::kGhostBlockHeight),
                                             Vector3(GeneratedParts::kGhostBlockWidth, GeneratedParts::kGhostBlockTall,
                                                     GeneratedParts::kGhostBlockWidth),
                                             ghostMaterial);
    // Starts hidden; DriveOut shows it and ResetPositions hides it again.
    block->SetActive(false);
    bloqueAnimations = block;
}
