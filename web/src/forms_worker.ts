// The worker's calls of the dialogs, the options and the stage commands.
// Each answer carries the forms' state, so the page redraws from it.
import type { FormsState } from './forms_types';

export function formMethods(project: () => any): Record<string, (...args: any[]) => unknown> {
  const call = <T>(f: (forms: any) => T): T => {
    const forms = project().forms();
    try {
      return f(forms);
    } finally {
      forms.delete();
    }
  };
  const state = (): FormsState => call((f) => f.state());
  const then = (f: (forms: any) => unknown) => (call(f), state());
  return {
    formsState: state,
    setField: (name: string, text: string) => ({ message: call((f) => f.setField(name, text)), forms: state() }),
    setTitle: (text: string) => then((f) => f.setTitle(text)),
    setSwitch: (name: string, on: boolean) => then((f) => f.setSwitch(name, on)),
    choosePressure: (d: number) => then((f) => f.choosePressure(d)),
    setGeneratePY: (on: boolean) => then((f) => f.setGeneratePY(on)),
    setLongTerm: (on: boolean) => then((f) => f.setLongTerm(on)),
    checkStageCount: (text: string) => call((f) => f.checkStageCount(text)),
    copyPreviousStage: () => ({ message: call((f) => f.copyPreviousStage()), forms: state() }),
    updateCurrentStage: () => then((f) => f.updateCurrentStage()),
    // Every stage file's name and text, stage 1 on, as Save writes them.
    allStageTexts: () => {
      const out: { name: string; text: string }[] = [];
      const p = project();
      for (let k = 1; k <= p.stageCount() && p.stageCount() > 1; ++k) {
        const text = p.stageText(k);
        if (text) out.push({ name: p.stageFileName(k), text });
      }
      return out;
    },
  };
}

// The tables the Data menu does not offer now: the page shows them disabled.
export function tablesNotOffered(project: any): string[] {
  const forms = project.forms();
  try {
    return forms.tablesNotOffered();
  } finally {
    forms.delete();
  }
}
