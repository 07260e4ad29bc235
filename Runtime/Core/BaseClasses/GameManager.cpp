#include "Runtime/Core/BaseClasses/GameManager.h"

IMPLEMENT_ABSTRACT_CLASS(GameManager)
IMPLEMENT_ABSTRACT_CLASS(GlobalGameManager)
IMPLEMENT_ABSTRACT_CLASS(LevelGameManager)
