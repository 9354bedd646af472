// What Project.forms().state() hands back (web/src/kestra_web_forms.cpp).
export interface FormFieldView {
  name: string;
  label: string;
  text: string;
  integer: boolean;
  // Explanatory lines under the field.
  notes: string[];
}

export interface OptionItemView {
  name: string;
  caption: string;
}

export interface ApplyItemView extends OptionItemView {
  on: boolean;
  table: string;
}

export interface FormsState {
  titleCaption: string;
  titleMaxLength: number;
  title: string;
  prop: FormFieldView[];
  csd: FormFieldView[];
  unitItems: OptionItemView[];
  units: number;
  pressureItems: OptionItemView[];
  pressureDistribution: number;
  generatePY: boolean;
  apply: ApplyItemView[];
  soilDataOffered: boolean;
  longTerm: boolean;
  stageCount: number;
  currentStage: number;
  stageCountCaption: string;
  maxStages: number;
  stagedExplanation: string;
}
