// What the exports treat as secret by its name, and what they leave alone as a reference.

// A name holding token, password, secret, authorization, cookie, or api followed by key (directly
// or after one "-" or "_"), in any letter case.
export const exportSecretPattern = /token|password|secret|authorization|cookie|api[-_]?key/i;

export const isSecretName = (name: string): boolean => exportSecretPattern.test(name);

// A value that names a variable is filled in on the receiving side and is never itself a secret.
export const isTemplateValue = (value: string): boolean => value.includes("{{");
