/*
 * Defines TestBehaviour's script class under its module and class name.
 */
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"

ORVEX_SCRIPT_CLASS(TestSupport::TestBehaviour, "Assembly-CSharp.dll", "", "TestBehaviour") {}
