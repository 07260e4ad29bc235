#pragma once

// Registration of the networking classes. Start-up enters NetworkManager;
// the module's class list enters the rest as they come (tests run it).

void RegisterNetworkModuleClasses();
void RegisterNetworkPlayerClasses();
