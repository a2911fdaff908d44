// What the linter holds the report page's script and this package's tests to: undefined
// names, unused variables, unreachable code and the like are errors, in the language each is
// run in (the page's script in a browser, as a classic script; the tests in node).
import js from "@eslint/js";
import globals from "globals";

const rules = Object.assign({}, js.configs.recommended.rules, {
  eqeqeq: "error",
  "no-var": "error",
  "prefer-const": "error",
  "no-shadow": "error",
  "no-implicit-globals": "error",
  "no-use-before-define": ["error", { functions: false, variables: false }],
  "no-unused-vars": ["error", { args: "after-used", caughtErrors: "all" }],
});

export default [
  {
    files: ["tools/report/*.js"],
    languageOptions: { ecmaVersion: 2022, sourceType: "script", globals: globals.browser },
    rules: rules,
  },
  {
    files: ["tests/browser/*.mjs"],
    // Their callbacks run in the page as well as in node.
    languageOptions: { ecmaVersion: 2022, sourceType: "module", globals: Object.assign({}, globals.node, globals.browser) },
    rules: rules,
  },
];
