// One collapsible section of the advanced view. It opens and closes freely, and is set back to
// its rule's state whenever that state changes (files of its kind arrive in or leave the list).
import type { ComponentChildren } from "preact";
import { useEffect, useId, useRef, useState } from "preact/hooks";

export function AdvancedSection(props: {
  title: string;
  caption: string;
  openByRule: boolean;
  children: ComponentChildren;
}) {
  const { openByRule } = props;
  const [open, setOpen] = useState(openByRule);
  const ruled = useRef(openByRule);
  useEffect(() => {
    if (ruled.current === openByRule) return;
    ruled.current = openByRule;
    setOpen(openByRule);
  }, [openByRule]);
  const content = useId();
  return (
    <section class="advanced-section">
      <h3 class="section-heading">
        <button
          type="button"
          class="section-toggle"
          aria-expanded={open}
          aria-controls={content}
          onClick={() => setOpen(!open)}
        >
          <span class="section-marker" aria-hidden="true">
            ▶
          </span>
          <span class="section-title">{props.title}</span>
          <span class="section-caption" title={props.caption}>
            {props.caption}
          </span>
        </button>
      </h3>
      <div class="section-content" id={content} hidden={!open}>
        {props.children}
      </div>
    </section>
  );
}
