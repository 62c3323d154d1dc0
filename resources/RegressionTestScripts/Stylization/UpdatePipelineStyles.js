// UpdatePipelineStyles.js: a style update script of the regression suite, evaluated after a
// sample data set was imported into its model. Pipes without a rule style get
// the first pipeline style of the model.
include("StyleUpdate.js");
updateColumn("UpdatePipelineStyles", "Pipelines", "RuleStyle", firstStyle(vlmr.Enums.PipelineStyle));
