#pragma once

// A visit of every registered object, for the few walks that need them all
// and would otherwise copy them into a list first.

class Object;

// Calls visit for every registered object under the object lock, in the order
// Object::FindObjectsOfClass gives unsorted; visit creates and destroys none.
void ForEachRegisteredObject(void (*visit)(Object& object, void* userData), void* userData);
