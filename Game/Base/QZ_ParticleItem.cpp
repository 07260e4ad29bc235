/*
 * Defines the destructor and registers the particle base without script members.
 */
#include "Game/Base/QZ_ParticleItem.h"

#include "Game/Base/GameRegistration.h"

QZ_ParticleItem::~QZ_ParticleItem() = default;

ORVEX_SCRIPT_CLASS(QZ_ParticleItem, GameRegistration::kModule, "", "QZ_ParticleItem") {}
