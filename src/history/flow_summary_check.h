// The native check of a flow report before it is stored. Lengths are UTF-8 bytes; each refusal is
// one fixed text, and the checks run in a fixed order so the first failing one decides the text.
#pragma once

#include "json/value.h"
#include "support/result.h"

namespace history {

inline constexpr const char* kInvalidSummary = "Geçersiz akış özeti.";
inline constexpr const char* kInvalidSummaryField = "Geçersiz özet alanı.";
inline constexpr const char* kInvalidReportStatus = "Geçersiz rapor durumu.";
inline constexpr const char* kInvalidStepList = "Geçersiz adım özeti.";
inline constexpr const char* kStepNotAllowed = "Akış özeti gövde içeremez.";
inline constexpr const char* kInvalidStepField = "Geçersiz adım alanı.";
inline constexpr const char* kInvalidTestSummary = "Geçersiz test özeti.";

// The most bytes of a report written as compact JSON.
inline constexpr std::size_t kMaxReportBytes = 2000000;

// 1. an object with only the report keys, at most kMaxReportBytes as compact JSON;
// 2. id, flowId, flow and status strings of at most 800 bytes;
// 3. status "completed", "failed" or "cancelled"; startedAt absent or a string of at most 200
//    bytes; durationMs absent or a finite number not below zero;
// 4. steps an array of at most 100;
// 5. for each step in order: an object with only the step keys; its fields; then its tests
//    (an array of at most 50 objects with only the test keys and valid fields).
tolvane::Result<void> check_flow_summary(const json::Value& report);

}  // namespace history
