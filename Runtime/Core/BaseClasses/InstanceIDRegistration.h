#pragma once

// Registration of a whole loaded batch at once.

#include <cstddef>

class Object;

// Object::RegisterLoadedInstanceID for every object of a loaded batch, under one
// hold of the object lock: writes each object's class id bits, then registers
// its id (an id already present keeps its entry). The pointers are read from
// first, then every strideBytes, so they may sit inside larger records.
void RegisterLoadedInstanceIDs(Object* const* first, size_t count, size_t strideBytes = sizeof(Object*));

// A batch given fresh, consecutive ids: objects[i] gets firstID + 2 * i, its
// class id bits written, and is registered; the id map takes the range in one
// pass, a run of slots per chunk, under one hold of the object lock. An id
// already present keeps its entry. Returns how many were registered.
size_t RegisterInstanceIDRange(Object* const* objects, int firstID, size_t count);
