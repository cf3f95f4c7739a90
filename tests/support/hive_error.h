// The message of the registry hive's error, for tests that load hives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "rt/error.h"

// The message of the hive's error that `load` raises, or nothing when it
// raises none. An error of another kind fails the test.
inline std::optional<std::string> HiveErrorOf(const std::function<void()>& load) {
  try {
    load();
  } catch (const rt::Error& e) {
    EXPECT_EQ(e.Kind(), rt::ErrorKind::RegistryHive) << e.what();
    return e.what();
  }
  return std::nullopt;
}
