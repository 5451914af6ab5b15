import {
  useCallback,
  useContext,
  useEffect,
  useId,
  useRef,
  useState,
  type ChangeEvent,
  type ComponentPropsWithRef,
  type FocusEvent,
  type KeyboardEvent,
  type MouseEvent,
  type Ref,
} from "react";
import { createPortal } from "react-dom";
import { translate } from "../../core/i18n";
import { writeFieldValue, type TextField } from "../fieldValue";
import { placeCompletionList, type ListPlacement } from "./completionPlacement";
import { completionsAt, type CompletionEntry } from "./completions";
import { VariableSuggestions } from "./VariableSuggestions";

interface CompletionOptions {
  // Complete common HTTP header names.
  headers?: boolean;
  // Complete these texts.
  suggestions?: readonly string[];
}

export type AutocompleteInputProps =
  | (CompletionOptions & { multiline?: false } & ComponentPropsWithRef<"input">)
  | (CompletionOptions & { multiline: true } & ComponentPropsWithRef<"textarea">);

// What the component reads of the caller's properties; everything else goes to the field as is.
interface CallerProps extends CompletionOptions {
  multiline?: boolean;
  onChange?: (event: ChangeEvent<TextField>) => void;
  onKeyDown?: (event: KeyboardEvent<TextField>) => void;
  onBlur?: (event: FocusEvent<TextField>) => void;
  onClick?: (event: MouseEvent<TextField>) => void;
  ref?: Ref<TextField>;
}

interface OpenList {
  entries: CompletionEntry[];
  placement: ListPlacement;
}

function assignRef<T>(ref: Ref<T> | undefined, value: T | null): void {
  if (typeof ref === "function") ref(value);
  else if (ref) ref.current = value;
}

// A text field that completes variable references after "{{", and header names or given
// suggestions, and otherwise behaves as the plain field it renders.
export function AutocompleteInput(props: AutocompleteInputProps) {
  const {
    headers = false,
    suggestions,
    multiline,
    onChange,
    onKeyDown,
    onBlur,
    onClick,
    ref,
    ...rest
  } = props as CallerProps & Record<string, unknown>;
  const variables = useContext(VariableSuggestions);
  const fieldRef = useRef<TextField | null>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const listId = useId();
  const [list, setList] = useState<OpenList | null>(null);
  const [selected, setSelected] = useState(0);
  const open = list !== null;
  const close = () => setList(null);
  const setField = useCallback(
    (element: TextField | null) => {
      fieldRef.current = element;
      assignRef(ref, element);
    },
    [ref],
  );

  const refresh = (field: TextField) => {
    const caret = field.selectionStart ?? field.value.length;
    const entries = completionsAt(field.value, caret, variables.current(), headers, suggestions);
    setSelected(0);
    if (entries.length === 0) return setList(null);
    const viewport = { width: window.innerWidth, height: window.innerHeight };
    setList({
      entries,
      placement: placeCompletionList(field.getBoundingClientRect(), entries.length, viewport),
    });
  };

  const insert = (field: TextField, entry: CompletionEntry) => {
    const value = field.value;
    const caret = entry.start + entry.insert.length;
    writeFieldValue(field, value.slice(0, entry.start) + entry.insert + value.slice(entry.end));
    close();
    requestAnimationFrame(() => {
      field.focus();
      field.setSelectionRange(caret, caret);
    });
  };

  // The list keeps its keys from the caller and from every element around the field (a dialog
  // would close on the same Escape).
  const handleKeyDown = (event: KeyboardEvent<TextField>) => {
    if (list && !event.nativeEvent.isComposing) {
      const count = list.entries.length;
      const key = event.key;
      if (key === "ArrowDown" || key === "ArrowUp") {
        setSelected((selected + (key === "ArrowDown" ? 1 : count - 1)) % count);
      } else if (key === "Enter" || key === "Tab") {
        insert(event.currentTarget, list.entries[selected]);
      } else if (key === "Escape") {
        close();
      } else {
        return onKeyDown?.(event);
      }
      event.preventDefault();
      event.stopPropagation();
      return;
    }
    onKeyDown?.(event);
  };

  useEffect(() => {
    if (!open) return;
    const onScroll = (event: Event) => {
      const target = event.target as Node;
      if (target === fieldRef.current || listRef.current?.contains(target)) return;
      setList(null);
    };
    const onResize = () => setList(null);
    const early = { capture: true, passive: true };
    document.addEventListener("scroll", onScroll, early);
    window.addEventListener("resize", onResize);
    return () => {
      document.removeEventListener("scroll", onScroll, early);
      window.removeEventListener("resize", onResize);
    };
  }, [open]);

  const fieldProps = {
    ...rest,
    ref: setField,
    spellCheck: false,
    autoCorrect: "off",
    autoCapitalize: "off",
    autoComplete: "off",
    "aria-autocomplete": "list" as const,
    "aria-expanded": open,
    "aria-controls": open ? listId : undefined,
    "aria-activedescendant": open ? `${listId}-${selected}` : undefined,
    onChange: (event: ChangeEvent<TextField>) => {
      onChange?.(event);
      refresh(event.currentTarget);
    },
    onClick: (event: MouseEvent<TextField>) => {
      onClick?.(event);
      refresh(event.currentTarget);
    },
    onKeyDown: handleKeyDown,
    onBlur: (event: FocusEvent<TextField>) => {
      close();
      onBlur?.(event);
    },
  };

  return (
    <>
      {multiline ? <textarea {...fieldProps} /> : <input role="combobox" {...fieldProps} />}
      {list &&
        createPortal(
          <div
            ref={listRef}
            id={listId}
            className="completion-menu"
            role="listbox"
            aria-label={translate("Öneriler")}
            style={{ position: "fixed", ...list.placement }}
            // A press anywhere on the list, its scroll bar included, leaves the focus in the field.
            onMouseDown={(event) => event.preventDefault()}
          >
            {list.entries.map((entry, index) => (
              <div
                key={index}
                id={`${listId}-${index}`}
                role="option"
                className={index === selected ? "active" : undefined}
                aria-selected={index === selected}
                onMouseDown={() => {
                  if (fieldRef.current) insert(fieldRef.current, entry);
                }}
              >
                <code>{entry.label}</code>
                <span>{entry.detail}</span>
              </div>
            ))}
          </div>,
          document.body,
        )}
    </>
  );
}
