import { readdirSync, readFileSync } from "node:fs";
import { join, relative } from "node:path";
import ts from "typescript";
import { describe, expect, it } from "vitest";
import { KEYS } from "../../src/i18n/keys";

const SOURCE = join(import.meta.dirname, "../../src");
const TRANSLATING_CALLS = new Set(["t", "mark"]);
const FALLBACKS = new Set([ts.SyntaxKind.QuestionQuestionToken, ts.SyntaxKind.BarBarToken]);

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

// The literal texts an argument can evaluate to: a string, either branch of a condition, or the
// fallback of `??` and `||`.
function literals(node: ts.Expression): string[] {
  if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node)) return [node.text];
  if (ts.isParenthesizedExpression(node)) return literals(node.expression);
  if (ts.isConditionalExpression(node))
    return [...literals(node.whenTrue), ...literals(node.whenFalse)];
  if (ts.isBinaryExpression(node) && FALLBACKS.has(node.operatorToken.kind)) {
    return [...literals(node.left), ...literals(node.right)];
  }
  return [];
}

interface Use {
  text: string;
  where: string;
}

function translatedLiterals(path: string): Use[] {
  const source = ts.createSourceFile(
    path,
    readFileSync(path, "utf8"),
    ts.ScriptTarget.Latest,
    true,
  );
  const uses: Use[] = [];
  const visit = (node: ts.Node): void => {
    if (
      ts.isCallExpression(node) &&
      ts.isIdentifier(node.expression) &&
      TRANSLATING_CALLS.has(node.expression.text) &&
      node.arguments.length > 0
    ) {
      const line = source.getLineAndCharacterOfPosition(node.getStart()).line + 1;
      for (const text of literals(node.arguments[0])) {
        uses.push({ text, where: `${relative(SOURCE, path)}:${line}` });
      }
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
  return uses;
}

describe("texts passed to t and mark in the front end's sources", () => {
  const uses = sourceFiles(SOURCE).flatMap(translatedLiterals);
  const keys = new Set<string>(KEYS);

  it("are all keys of the list", () => {
    const unknown = uses.filter((use) => !keys.has(use.text));
    expect(unknown).toEqual([]);
  });

  it("use every key of the list", () => {
    const used = new Set(uses.map((use) => use.text));
    const unused = KEYS.filter((key) => !used.has(key));
    expect(unused).toEqual([]);
  });
});
