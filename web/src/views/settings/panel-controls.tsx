// The controls the settings panel is built from. Each one is disabled while a run is in
// progress, through the panel's context, so no block can forget it.
import { createContext, type ComponentChildren } from "preact";
import { useContext, useId, useState } from "preact/hooks";
import { megabytesFrom } from "../../app/panel-rules";
import { formatTime, parseTime } from "../../conversion/settings";
import { t } from "../../i18n/translate";

/** True while a run is in progress: every control of the panel is disabled. */
export const PanelDisabled = createContext(false);

export function useDisabled(): boolean {
  return useContext(PanelDisabled);
}

export interface Option<T> {
  value: T;
  label: string;
  title?: string;
}

// Arrow keys that move within a group of radio buttons, and the step each one takes.
const ARROW_STEPS: Readonly<Record<string, number>> = {
  ArrowLeft: -1,
  ArrowUp: -1,
  ArrowRight: 1,
  ArrowDown: 1,
};

/**
 * A group of buttons of which one is chosen (a segmented control, or the format buttons). The
 * chosen button, or the first when none is, is the group's one tab stop and carries `id`, so a
 * label pointing at `id` activates it; arrow keys choose the neighbours.
 */
export function RadioButtons<T extends string | number>(props: {
  id?: string;
  class: string;
  label?: string;
  labelledBy?: string;
  options: readonly Option<T>[];
  value: T | null;
  onChoose(value: T): void;
}) {
  const disabled = useDisabled();
  const { options, value, onChoose } = props;
  const stop = Math.max(
    0,
    options.findIndex((option) => option.value === value),
  );
  const onKeyDown = (event: KeyboardEvent) => {
    const step = ARROW_STEPS[event.key];
    if (step === undefined) return;
    event.preventDefault();
    const next = (stop + step + options.length) % options.length;
    onChoose(options[next].value);
    const group = (event.currentTarget as HTMLElement).children;
    (group[next] as HTMLElement | undefined)?.focus();
  };
  return (
    <div
      role="radiogroup"
      class={props.class}
      aria-label={props.label}
      aria-labelledby={props.labelledBy}
      onKeyDown={onKeyDown}
    >
      {options.map((option, index) => (
        <button
          key={option.value}
          type="button"
          role="radio"
          id={index === stop ? props.id : undefined}
          aria-checked={option.value === value}
          tabIndex={index === stop ? 0 : -1}
          title={option.title}
          disabled={disabled}
          onClick={() => onChoose(option.value)}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}

/** A segmented control of translated choices. */
export function Segmented<T extends string | number>(props: {
  id?: string;
  label?: string;
  labelledBy?: string;
  options: readonly Option<T>[];
  value: T;
  onChoose(value: T): void;
}) {
  const options = props.options.map((option) => ({ ...option, label: t(option.label) }));
  return <RadioButtons {...props} class="segmented" options={options} />;
}

/**
 * A row of the advanced view: a label column and the controls beside it, with an optional hint
 * below. The label activates the control whose id is `for`. A group of buttons is named by the
 * label instead of being labelled by it (a label would rename the chosen button), so pressing
 * that label moves the focus to the group's chosen button.
 */
export function Row(props: {
  label?: string;
  for?: string;
  group?: boolean;
  hint?: string;
  children: ComponentChildren;
}) {
  const target = props.for;
  const label = !props.label ? (
    <span class="row-label" />
  ) : props.group && target ? (
    <label
      class="row-label"
      id={`${target}-label`}
      onClick={() => document.getElementById(target)?.focus()}
    >
      {props.label}
    </label>
  ) : (
    <label class="row-label" id={target && `${target}-label`} for={target}>
      {props.label}
    </label>
  );
  return (
    <div class="row-setting">
      {label}
      <div class="row-body">
        <div class="row-controls">{props.children}</div>
        {props.hint && <p class="row-hint">{props.hint}</p>}
      </div>
    </div>
  );
}

export interface OptionGroup {
  label: string;
  options: readonly Option<string>[];
}

/** A select of options and option groups; the chosen value is passed back as text. */
export function Select(props: {
  id?: string;
  label?: string;
  class?: string;
  value: string | number;
  options?: readonly Option<string | number>[];
  groups?: readonly OptionGroup[];
  onChoose(value: string): void;
}) {
  const disabled = useDisabled();
  return (
    <select
      id={props.id}
      class={`field ${props.class ?? ""}`}
      aria-label={props.label}
      value={String(props.value)}
      disabled={disabled}
      onChange={(event) => props.onChoose(event.currentTarget.value)}
    >
      {props.options?.map((option) => (
        <option key={option.value} value={String(option.value)}>
          {option.label}
        </option>
      ))}
      {props.groups && <OptionGroups groups={props.groups} />}
    </select>
  );
}

/** The options of a select in titled groups. */
export function OptionGroups({ groups }: { groups: readonly OptionGroup[] }) {
  return (
    <>
      {groups.map((group) => (
        <optgroup key={group.label} label={group.label}>
          {group.options.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </optgroup>
      ))}
    </>
  );
}

/**
 * A field for megabytes: each input stores the number typed, or 1 for an empty field, text that is
 * not a number or a number below 1. What the user typed stays in the field while it still means
 * the stored number, so clearing it to type another does not fill in a 1.
 */
export function MegabytesField(props: {
  id: string;
  class: string;
  label?: string;
  value: number;
  onChange(value: number): void;
}) {
  const disabled = useDisabled();
  const [typed, setTyped] = useState(String(props.value));
  const shown = megabytesFrom(typed) === props.value ? typed : String(props.value);
  return (
    <input
      id={props.id}
      class={`field ${props.class}`}
      type="number"
      min={1}
      aria-label={props.label}
      value={shown}
      disabled={disabled}
      onInput={(event) => {
        const text = event.currentTarget.value;
        setTyped(text);
        props.onChange(megabytesFrom(text));
      }}
    />
  );
}

/** A slider with its value's text beside it. */
export function Slider(props: {
  id: string;
  min: number;
  max: number;
  value: number;
  text: string;
  textClass: string;
  onChange(value: number): void;
}) {
  const disabled = useDisabled();
  return (
    <>
      <input
        id={props.id}
        class="slider"
        type="range"
        min={props.min}
        max={props.max}
        step={1}
        value={props.value}
        aria-valuetext={props.text}
        disabled={disabled}
        onInput={(event) => props.onChange(Number(event.currentTarget.value))}
      />
      <span class={props.textClass}>{props.text}</span>
    </>
  );
}

/**
 * A time of the file: typed freely, read when the field is left. A text that is not a time marks
 * the field and keeps the stored value; a time clears the mark and is stored (empty stores 0).
 */
export function TimeEntry(props: {
  id?: string;
  labelledBy?: string;
  placeholder: string;
  value: number;
  onChange(seconds: number): void;
}) {
  const disabled = useDisabled();
  const [text, setText] = useState(props.value > 0 ? formatTime(props.value) : "");
  const [bad, setBad] = useState(false);
  const read = () => {
    const seconds = parseTime(text);
    setBad(seconds === null);
    if (seconds !== null) props.onChange(seconds);
  };
  return (
    <input
      id={props.id}
      class={bad ? "field time-entry bad" : "field time-entry"}
      type="text"
      inputMode="decimal"
      placeholder={props.placeholder}
      aria-labelledby={props.labelledBy}
      aria-invalid={bad}
      value={text}
      disabled={disabled}
      onInput={(event) => setText(event.currentTarget.value)}
      onBlur={read}
    />
  );
}

/** A checkbox with its text, in a row of its own. */
export function CheckRow(props: {
  label: string;
  hint?: string;
  checked: boolean;
  disabled?: boolean;
  onChange(checked: boolean): void;
}) {
  const busy = useDisabled();
  const id = useId();
  return (
    <Row hint={props.hint}>
      <input
        id={id}
        type="checkbox"
        class="checkbox"
        checked={props.checked}
        disabled={busy || props.disabled}
        onChange={(event) => props.onChange(event.currentTarget.checked)}
      />
      <label for={id} class="check-label">
        {props.label}
      </label>
    </Row>
  );
}
