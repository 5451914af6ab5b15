import { defineConfig, type Plugin } from "vite";

// The page icons stay at their absolute "/brand/" addresses, where the shell serves them whatever
// the document's own path, instead of the relative form the "./" base would give them.
const absoluteBrandIcons: Plugin = {
  name: "absolute-brand-icons",
  enforce: "post",
  transformIndexHtml: (html) => html.replaceAll('href="./brand/', 'href="/brand/'),
};

// The page runs under a content security policy without inline scripts or eval: the build emits
// only external module scripts and no module-preload polyfill.
export default defineConfig({
  base: "./",
  esbuild: { jsx: "automatic" },
  plugins: [absoluteBrandIcons],
  // The import worker is one module script of its own, loaded from the interface's files.
  worker: { format: "es" },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    modulePreload: { polyfill: false },
    target: "es2022",
    rollupOptions: {
      output: {
        // The component library is one shared chunk, preloaded by the document.
        manualChunks(id) {
          if (/[\\/]node_modules[\\/](react|react-dom|scheduler)[\\/]/.test(id)) return "react";
        },
      },
    },
  },
  test: {
    include: ["tests/**/*.test.ts", "tests/**/*.test.tsx"],
    environment: "node",
  },
});
