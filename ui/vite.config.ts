import { defineConfig } from "vite";

// The page runs under a content security policy without inline scripts or eval: the build emits
// only external module scripts and no module-preload polyfill.
export default defineConfig({
  base: "./",
  esbuild: { jsx: "automatic" },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    target: "es2022",
  },
  test: {
    include: ["tests/**/*.test.ts", "tests/**/*.test.tsx"],
    environment: "node",
  },
});
