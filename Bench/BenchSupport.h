#pragma once

// Message handlers of the message benchmark, registered by the benchmark main
// between creating the handler table and building the class message tables.
void RegisterBenchMessageHandlers();

// Script behaviours' engine classes and the script runtime, once per process.
void EnsureScriptBehaviourClasses();
// Script behaviours and the script manager over the engine's and the
// benchmarks' script modules, once per process.
void EnsureBenchScriptManager();
