// A large valid workspace for the crash test and the save benchmark: collections full of
// requests with rows, bodies, bindings and parts. Header-only so the benchmark can use it too.
#pragma once

#include <cstddef>
#include <string>

#include "json/value.h"
#include "json/writer.h"

namespace storagetest {

namespace large_detail {

inline json::Value row(const std::string& id, const std::string& key, const std::string& value) {
  json::Object row;
  row.set("id", id);
  row.set("key", key);
  row.set("value", value);
  row.set("enabled", true);
  return json::Value(std::move(row));
}

// Variant 1 keeps every token in the keychain, so saving it over variant 0 scrubs the backup.
inline json::Value token_row(const std::string& id, int variant) {
  json::Value token = row(id, "Authorization", variant == 0 ? "Bearer plain-" + id : "");
  if (variant != 0) token.as_object().set("secretRef", "zintu.var." + id);
  return token;
}

inline json::Value request(const std::string& id, int variant) {
  json::Object request;
  request.set("id", id);
  request.set("name", "İstek " + id + (variant == 0 ? "" : " (v2)"));
  request.set("method", "POST");
  request.set("url", "https://api.example.test/v1/items/{{itemId}}?q=" + id);
  request.set("headers", json::Array{token_row(id + "-h0", variant),
                                     row(id + "-h1", "Content-Type", "application/json"),
                                     row(id + "-h2", "X-Trace", "çğıöşü-" + id)});
  request.set("query", json::Array{row(id + "-q0", "page", "1"), row(id + "-q1", "size", "50")});
  std::string body = "{\"id\": \"" + id + "\", \"items\": [";
  for (int i = 0; i < 12; ++i) body += (i ? ", " : "") + std::string("\"değer-") + id + "\"";
  request.set("body", body + "]}");
  request.set("bodyType", "json");
  request.set("folder", "Users / Admin");
  request.set("timeout", json::Value(json::Number{"30"}));
  json::Object binding;
  binding.set("id", id + "-b");
  binding.set("pointer", "/data/token");
  binding.set("variable", "token");
  binding.set("enabled", true);
  request.set("responseBindings", json::Array{json::Value(std::move(binding))});
  return json::Value(std::move(request));
}

inline json::Value collection(std::size_t index, std::size_t requests, int variant) {
  const std::string id = "c" + std::to_string(index);
  json::Object collection;
  collection.set("id", id);
  collection.set("name", "Koleksiyon " + id);
  collection.set("variables", json::Array{row(id + "-v", "base", "https://api.example.test")});
  json::Array list;
  for (std::size_t i = 0; i < requests; ++i) {
    list.push_back(request(id + "-r" + std::to_string(i), variant));
  }
  collection.set("requests", std::move(list));
  return json::Value(std::move(collection));
}

inline json::Value workspace_of(json::Array collections, int variant) {
  json::Object workspace;
  workspace.set("version", json::Value(json::Number{"1"}));
  workspace.set("activeId", variant == 0 ? "c0-r0" : "c0-r1");
  workspace.set("collections", std::move(collections));
  return json::Value(std::move(workspace));
}

}  // namespace large_detail

// A workspace whose stored form is at least `min_bytes` long (and not much longer); the two
// variants differ in names and in where the tokens are kept.
inline json::Value large_workspace(std::size_t min_bytes, int variant) {
  constexpr std::size_t kRequestsPerCollection = 25;
  json::Array collections;
  // Each round adds as many collections as the bytes still missing call for, measured in place.
  for (std::size_t stored = 0; stored < min_bytes;) {
    const std::size_t per_collection =
        json::write_pretty(
            large_detail::workspace_of(
                {large_detail::collection(collections.size(), kRequestsPerCollection, variant)},
                variant))
            .size();
    const std::size_t missing = (min_bytes - stored) / per_collection + 1;
    for (std::size_t i = 0; i < missing; ++i) {
      collections.push_back(
          large_detail::collection(collections.size(), kRequestsPerCollection, variant));
    }
    stored = json::write_pretty(large_detail::workspace_of(collections, variant)).size();
  }
  return large_detail::workspace_of(std::move(collections), variant);
}

}  // namespace storagetest
