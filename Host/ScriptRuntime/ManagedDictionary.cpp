#include "Host/ScriptRuntime/ManagedDictionary.h"

namespace ScriptRuntime
{
namespace Detail
{
bool ManagedKeyEquals(const Object* a, const Object* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    if (&a->GetClass() == &String::StaticClass() && &b->GetClass() == &String::StaticClass())
        return static_cast<const String*>(a)->View() == static_cast<const String*>(b)->View();
    return false;
}
} // namespace Detail

ORVEX_SCRIPT_CLASS(Hashtable, kCoreLibraryName, "System.Collections", "Hashtable")
{
    c.Method("get_Count", &Hashtable::get_Count);
    c.Method("Add", &Hashtable::Add);
    c.Method("set_Item", &Hashtable::set_Item);
    c.Method("get_Item", &Hashtable::get_Item);
    c.Method("ContainsKey", &Hashtable::ContainsKey);
}
} // namespace ScriptRuntime
