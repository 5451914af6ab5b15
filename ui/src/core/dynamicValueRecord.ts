// The dynamic value record of a request as the workspace stores it, and the lists its members take
// their values from. What each method does with them is the request editor's; a value read from a
// file may hold anything, so the editor checks every member before it uses one.
export const dynamicMethods = [
  "hash",
  "hmac",
  "random",
  "uuid",
  "integer",
  "datetime",
  "template",
] as const;
export type DynamicMethod = (typeof dynamicMethods)[number];

export type DigestAlgorithm = "sha256" | "sha384" | "sha512" | "sha1" | "md5";

export const digestEncodings = ["hex", "hex-upper", "base64", "base64url"] as const;
export type DigestEncoding = (typeof digestEncodings)[number];

export const dateFormats = ["iso", "unix", "unix-ms", "date", "time"] as const;
export type DateFormat = (typeof dateFormats)[number];

export const uuidVersions = [1, 2, 3, 4, 5, 6, 7, 8, "nil", "max"] as const;
export type UuidVersion = (typeof uuidVersions)[number];

export interface DynamicValue {
  id: string;
  // Referenced as {{dynamic.<name>}}; unique within the request.
  name: string;
  enabled: boolean;
  method: DynamicMethod;
  algorithm: DigestAlgorithm;
  encoding: DigestEncoding;
  // The digest input, the whole value of "template", the name of name-based UUIDs.
  template: string;
  // The HMAC key; empty for the other methods.
  key: string;
  prefix?: string;
  suffix?: string;
  randomLength?: number;
  randomCharset?: string;
  customAlphabet?: string;
  uuidVersion?: UuidVersion;
  uuidNamespace?: string;
  uuidDomain?: number;
  uuidLocalId?: string;
  uuidPayload?: string;
  integerMin?: string;
  integerMax?: string;
  dateFormat?: DateFormat;
}
