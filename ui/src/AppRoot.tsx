import { productTitle } from "./core/product";

// The application frame; pages arrive with the interface work.
export function AppRoot() {
  return <main>{productTitle}</main>;
}
