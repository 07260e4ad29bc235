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
    c.Method<&Hashtable::get_Count>("get_Count");
    c.Method<&Hashtable::Add>("Add");
    c.Method<&Hashtable::set_Item>("set_Item");
    c.Method<&Hashtable::get_Item>("get_Item");
    c.Method<&Hashtable::ContainsKey>("ContainsKey");
}
} // namespace ScriptRuntime
