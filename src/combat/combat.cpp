// Damage records and the names of the fighting enumerations.
#include "combat/combat.h"

#include "core/i18n.h"

namespace {

struct named_value {
    const char* name;
    int value;
};

#define MORVU_NAMED_VALUE(name, value) {#name, value},
constexpr named_value speeds[] = {SPEED_LIST(MORVU_NAMED_VALUE)};
constexpr named_value sizes[] = {SIZE_LIST(MORVU_NAMED_VALUE)};
#undef MORVU_NAMED_VALUE

template <std::size_t N>
const char* named_string(const named_value (&table)[N], int value)
{
    for (const auto& entry : table)
        if (entry.value == value)
            return entry.name;
    return "";
}

template <std::size_t N>
int named_lookup(const named_value (&table)[N], std::string_view name)
{
    for (const auto& entry : table)
        if (name == entry.name)
            return entry.value;
    return 0;
}

} // namespace

const char* speed_string(int value) { return named_string(speeds, value); }
int speed_value(std::string_view name) { return named_lookup(speeds, name); }
const char* size_string(int value) { return named_string(sizes, value); }
int size_value(std::string_view name) { return named_lookup(sizes, name); }

damage_ptr damage_new(damage_t type, attack_t att_type, int amount, damage_originator_t damo, const void* originator)
{
    auto dam = std::make_unique<damage>();
    dam->type = type;
    dam->attack = att_type;
    dam->amount = amount;
    dam->dam_origin = {damo, originator};
    return dam;
}

damage_ptr damage_copy(const damage& dam)
{
    return std::make_unique<damage>(dam);
}

std::string damage_to_str(const damage& dam)
{
    return strf("[%s - %s - %s: %d]", attack_t_string(dam.attack), damage_t_string(dam.type),
                dam.type <= DAM_ELECTRICITY ? "hp" : "chance", dam.amount);
}
