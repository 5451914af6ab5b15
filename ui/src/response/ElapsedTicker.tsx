import { useEffect, useState } from "react";
import { elapsedSeconds } from "./displayText";

const refreshMs = 100;

// The seconds since it appeared, refreshed every tenth of a second. Mount it afresh (a new key)
// for each send to start again from zero.
export function ElapsedTicker() {
  const [start] = useState(() => performance.now());
  const [now, setNow] = useState(start);
  useEffect(() => {
    const timer = window.setInterval(() => setNow(performance.now()), refreshMs);
    return () => window.clearInterval(timer);
  }, []);
  return <span className="elapsed-ticker">{elapsedSeconds(now - start)}</span>;
}
