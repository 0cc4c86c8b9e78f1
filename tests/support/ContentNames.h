// ContentNames: the world's names that the benchmark scenes, the monkey test and the fuzz seeds show,
// in one place. Every one is a name of server/content; ContentNamesTest checks them against the loaded
// content, so a renamed map or item there shows here.
#pragma once

#include <array>

namespace ContentNames {

// Maps 0 to 5, in the order of their ids.
inline constexpr std::array<const char*, 6> kMaps = {"Làng Lá Phong", "Đồi Cỏ Xanh",   "Rừng Sương Mù",
                                                     "Bến Cảng Gió",  "Đảo Mây Trắng", "Vịnh San Hô"};

// Bosses of the announcements.
inline constexpr std::array<const char*, 5> kBosses = {"Chúa Rừng Sương", "Sói Đầu Đàn", "Vua Cua Đá", "Bọ Sừng",
                                                       "Cá Mập"};

// Item templates: a weapon, a potion and a ticket.
inline constexpr std::array<const char*, 3> kItems = {"Kiếm Sắt", "Bình Năng Lượng", "Vé Dịch Chuyển"};

// Characters: the demo account's, then the people of the maps.
inline constexpr std::array<const char*, 5> kCharacters = {"Lãng Du", "Bà Lụa", "Ông Khê", "Thợ Rèn Tư",
                                                           "Thuyền Trưởng Mộc"};

}  // namespace ContentNames
