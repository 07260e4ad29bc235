#pragma once

// The build's list of native classes. Each entry hands one class's callbacks
// to the class registry; adding a class is one line in the list.
void RegisterNativeClasses();
