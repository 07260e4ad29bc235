#pragma once

// A visit of every registered object, for the few walks that need them all
// and would otherwise copy them into a list first.

#include <vector>

class Object;

// Calls visit for every registered object under the object lock, in the order
// Object::FindObjectsOfClass gives unsorted; visit creates and destroys none.
void ForEachRegisteredObject(void (*visit)(Object& object, void* userData), void* userData);

// Appends every registered object to out, in ForEachRegisteredObject's order:
// a walk that looks at each object once reads them faster from a list than
// through a call per object.
void AppendRegisteredObjects(std::vector<Object*>& out);
