// The store keys every scene reads, and the read-change-write of counters.
#pragma once

#include <string>
#include <string_view>

namespace haulage::key {

inline constexpr std::string_view coins = "coins";
inline constexpr std::string_view levels = "levels";
inline constexpr std::string_view give_reward = "GiveReward";
inline constexpr std::string_view buy_vehicle = "BuyVehicle";  // + truck index
inline constexpr std::string_view reward_car = "RewardCar";    // + truck index
inline constexpr std::string_view car_reward_ad = "CarRewardAD";
inline constexpr std::string_view score = "Score";
inline constexpr std::string_view vehicle = "Vehicle";
inline constexpr std::string_view start_panel = "startpanel";
inline constexpr std::string_view quality_index = "QualityIndex";
inline constexpr std::string_view control_index = "ControlIndex";
inline constexpr std::string_view sound_setting = "SoundSetting";
inline constexpr std::string_view sound_volume = "SoundVolume";
inline constexpr std::string_view music_volume = "MusicVolume";
inline constexpr std::string_view master_volume = "Vvalue";
inline constexpr std::string_view sound = "sound";
inline constexpr std::string_view control = "control";
// Ghost switch of the settings: 0 a level's best run drives beside the player, 1 it does not.
inline constexpr std::string_view ghost_setting = "GhostSetting";
// 1 turns the desktop's tip cards off; data/settings.json names it to the ad service.
inline constexpr std::string_view tip_cards_off = "TipCardsOff";

// A per-truck key: the prefix and the index in decimal ("BuyVehicle2").
std::string per_truck(std::string_view prefix, int index);

// The name a mode has in keys of its own: "parking", "pickDrop" or "free" for 0, 1 and 2.
std::string_view mode_name(int mode);
// A level's best time in one mode, in seconds (a float), and the stars it earned (0 to 3):
// "best_time.11.parking", "stars.11.parking".
std::string best_time(int level, int mode);
std::string stars(int level, int mode);

// Reads an integer key, adds `delta` and writes it back in one step; the sum stops at the
// limits of an int.
void add(std::string_view key, int delta);

// The highest level the player may start: "levels", written as 1 when it reads 0.
int unlocked_levels();

}  // namespace haulage::key
