#pragma once

// Registration of the networking classes. Start-up enters NetworkManager
// and MasterServerInterface; the module's class list enters the rest as they
// come (tests run it).

void RegisterNetworkModuleClasses();
void RegisterNetworkPlayerClasses();
