// The savegame object of a sphere of annihilation.
#include "core/stored.h"
#include "dungeon/spheres.h"

using json = nlohmann::ordered_json;

// The owner pointer itself is not written: an owned sphere has no "owner" key, and one without
// owner stores false.
json sphere_serialize(const sphere* s)
{
    json object;
    object["dir"] = s->dir;
    object["lifetime"] = s->lifetime;
    object["pos"] = s->pos.val();
    if (!s->owner)
        object["owner"] = false;
    return object;
}

std::unique_ptr<sphere> sphere_deserialize(const json& object, player* p)
{
    if (!object.is_object())
        return nullptr;
    // The accepted range still includes GD_CURR, which is rejected below; lifetime must be at
    // least 1 because sphere_move decrements before comparing with 0.
    const auto dir = stored::number(object, "dir", GD_SW, GD_NE);
    const auto lifetime = stored::number(object, "lifetime", 1, stored::int32_max);
    const auto pos = stored::place(object, "pos");
    const auto owner = object.find("owner");
    // An "owner" key holding anything but false makes the whole object invalid.
    if (!dir || *dir == GD_CURR || !lifetime || !pos || (owner != object.end() && *owner != false))
        return nullptr;
    auto s = std::make_unique<sphere>();
    s->dir = static_cast<direction>(*dir);
    s->lifetime = static_cast<std::uint32_t>(*lifetime);
    s->pos = *pos;
    s->owner = owner == object.end() ? p : nullptr;
    return s;
}
