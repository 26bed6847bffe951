#include "viewer/UIManagerUser.h"

#include "engine/scene/GameObject.h"

void UIManagerUser::Awake()
{
    if (arButton)
        arButton->SetActive(true);
}
