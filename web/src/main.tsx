import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";
import { AppShell } from "./frame/AppShell";
import { LocaleProvider } from "./frame/locale";

const root = document.getElementById("root");
if (root) {
  createRoot(root).render(
    <StrictMode>
      <LocaleProvider>
        <AppShell />
      </LocaleProvider>
    </StrictMode>,
  );
}
