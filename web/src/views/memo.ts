// A component drawn again only when one of its props has changed. Rows of a long list use it, so
// that news of one row leaves the others alone.
import { h, type Component, type FunctionComponent } from "preact";

export function memo<P extends object>(render: FunctionComponent<P>): FunctionComponent<P> {
  function Memoized(this: Component<P>, props: P) {
    this.shouldComponentUpdate = (next: P) => propsDiffer(this.props, next);
    return h(render, props);
  }
  return Memoized;
}

function propsDiffer<P extends object>(before: P, after: P): boolean {
  const keys = Object.keys(after) as (keyof P)[];
  return (
    keys.length !== Object.keys(before).length || keys.some((key) => before[key] !== after[key])
  );
}
