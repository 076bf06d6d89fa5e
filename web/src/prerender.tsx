// Home's first drawing, made when the page is built (vite.config.ts puts it into index.html's
// root element): the page as it is drawn before it has started (lib/pageStart), so the window
// shows Home before any script has run, and React takes the drawing over (main.tsx).
import { renderToString } from "react-dom/server";
import { Page } from "./page";

export function prerenderPage(): string {
  return renderToString(<Page />);
}
