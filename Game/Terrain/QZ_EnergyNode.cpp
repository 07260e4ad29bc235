/*
 * Registers the node as a script class without fields or methods.
 */
#include "Game/Terrain/QZ_EnergyNode.h"

#include "Game/Base/GameRegistration.h"

QZ_EnergyNode::~QZ_EnergyNode() = default;

ORVEX_SCRIPT_CLASS(QZ_EnergyNode, GameRegistration::kModule, "", "QZ_EnergyNode") {}
