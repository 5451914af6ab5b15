// The sidebar's collection tree and import card as elements that stay the same while what they
// show does, so the memoised sidebar that holds them is not drawn again for an edit elsewhere.
import { useMemo, type ReactNode } from "react";
import { CollectionTree, type CollectionTreeProps } from "../../collections/CollectionTree";
import { useLanguage } from "../../hooks/useLanguage";

export function useTreeElement(props: CollectionTreeProps): ReactNode {
  const { collections, activeId, busyId, search, navigationKey } = props;
  const { onSelect, onMove, onManage, onAction, onInteractionChange, onRequestDrag } = props;
  return useMemo(
    () => (
      <CollectionTree
        collections={collections}
        activeId={activeId}
        busyId={busyId}
        search={search}
        navigationKey={navigationKey}
        onSelect={onSelect}
        onMove={onMove}
        onManage={onManage}
        onAction={onAction}
        onInteractionChange={onInteractionChange}
        onRequestDrag={onRequestDrag}
      />
    ),
    [
      collections,
      activeId,
      busyId,
      search,
      navigationKey,
      onSelect,
      onMove,
      onManage,
      onAction,
      onInteractionChange,
      onRequestDrag,
    ],
  );
}

type HintRender = (shown: boolean, open: () => void, dismiss: () => void) => ReactNode;

export function useImportHint(
  render: HintRender,
  shown: boolean,
  open: () => void,
  dismiss: () => void,
): ReactNode {
  // The card's texts are translated as it is drawn: a language switch draws it again.
  const language = useLanguage();
  return useMemo(
    () => render(shown, open, dismiss),
    // The card depends only on whether it is shown and on the language: its handlers keep their
    // identity, and the render function, new each time, draws the same card.
    [shown, open, dismiss, language],
  );
}
