// @vitest-environment happy-dom
import { render } from "preact";
import { act } from "preact/test-utils";
import { describe, expect, it } from "vitest";
import { memo } from "../../src/views/memo";
import { mount } from "./render";

describe("a memoized component", () => {
  it("draws again only when a prop changed, compared by identity", () => {
    const drawn: string[] = [];
    const Label = memo(function Label(props: { text: string; tags?: string[] }) {
      drawn.push(props.text);
      return <span>{props.text}</span>;
    });
    const tags = ["a"];
    const root = mount(<Label text="one" tags={tags} />);
    const again = (view: preact.ComponentChild) => act(() => render(view, root));

    again(<Label text="one" tags={tags} />);
    expect(drawn).toEqual(["one"]);
    again(<Label text="two" tags={tags} />);
    again(<Label text="two" tags={["a"]} />);
    again(<Label text="two" />);
    expect(drawn).toEqual(["one", "two", "two", "two"]);
    expect(root.textContent).toBe("two");
  });
});
