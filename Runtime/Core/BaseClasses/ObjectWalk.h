#pragma once

// Every registered object at once, for the few walks that need them all.

#include <vector>

class Object;

// Appends every registered object to out, taken under the object lock, in the
// order Object::FindObjectsOfClass gives unsorted.
void AppendRegisteredObjects(std::vector<Object*>& out);
