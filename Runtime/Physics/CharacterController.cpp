#include "Runtime/Physics/CharacterController.h"

#include <cstdlib>

#include "Runtime/Physics/PhysicsManager.h"

namespace CharacterControllerCpp
{
// The controller library's memory comes straight from the system heap.
class ControllerManagerAllocator final : public PhysicsKit::UserAllocator
{
public:
    void* mallocDEBUG(size_t size, const char*, int) override { return std::malloc(size); }
    void* mallocDEBUG(size_t size, const char*, int, const char*, int) override { return std::malloc(size); }
    void* malloc(size_t size) override { return std::malloc(size); }
    void* malloc(size_t size, int) override { return std::malloc(size); }
    void* realloc(void* memory, size_t size) override { return std::realloc(memory, size); }
    void free(void* memory) override { std::free(memory); }
    void checkMemory() override {}
};

struct ControllerManagerRecord
{
    ControllerManagerAllocator* allocator = nullptr;
    PhysicsKit::ControllerManager* manager = nullptr;
};

ControllerManagerRecord gControllers;
} // namespace CharacterControllerCpp

void CreateControllerManager()
{
    using namespace CharacterControllerCpp;
    PhysicsKit::SDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr || gControllers.manager != nullptr)
        return;
    gControllers.allocator = new ControllerManagerAllocator();
    gControllers.manager = sdk->createControllerManager(gControllers.allocator);
}

void DestroyControllerManager()
{
    using namespace CharacterControllerCpp;
    if (gControllers.manager != nullptr && GetPhysicsSDK() != nullptr)
        GetPhysicsSDK()->releaseControllerManager(*gControllers.manager);
    gControllers.manager = nullptr;
    delete gControllers.allocator;
    gControllers.allocator = nullptr;
}

PhysicsKit::ControllerManager* GetControllerManager()
{
    return CharacterControllerCpp::gControllers.manager;
}
