// Small workspace records for tests that only care about a few of their fields.
import type { Collection, SavedRequest } from "../../src/core/workspace";

export const savedRequest = (
  id: string,
  name: string,
  method = "GET",
  folder = "",
): SavedRequest => ({
  id,
  name,
  method,
  url: "",
  headers: [],
  query: [],
  body: "",
  bodyType: "none",
  folder,
  timeout: 30,
});

export const collection = (
  id: string,
  name: string,
  extra: Partial<Collection> = {},
): Collection => ({
  id,
  name,
  requests: [],
  variables: [],
  ...extra,
});
