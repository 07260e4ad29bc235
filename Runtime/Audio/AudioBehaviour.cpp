/*
 * Registers the abstract audio base class and gives it serialization and empty construction.
 */
#include "Runtime/Audio/AudioBehaviour.h"

IMPLEMENT_ABSTRACT_CLASS(AudioBehaviour)
IMPLEMENT_OBJECT_SERIALIZE(AudioBehaviour)

AudioBehaviour::AudioBehaviour(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

AudioBehaviour::~AudioBehaviour() = default;
