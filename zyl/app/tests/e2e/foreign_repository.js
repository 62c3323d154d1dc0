// e2e-before: bash E2EDIR/foreign_repository.sh OUT CITYTOOL
// e2e-check: cd OUT && sha256sum --quiet -c b.sums && test "$(find B.sqlite B.files -type f | wc -l)" = "$(wc -l <b.sums)"
// e2e-check: log=$(find OUT/../data -name plenvia.log) && grep -q 'Dialog not answered (no user): "Model Opened Read-Only"' "$log" && grep -q 'the versions of the model are refused: git/.git is a file that names another repository (gitdir: ' "$log"
// e2e-check: git -C OUT/B.files/git log --format=%s | grep -c . | grep -qx 1
// A user receives a model whose git folder is not its own: its ".git" is a
// "gitdir:" file that names the repository of another model (B) of the
// user's. The model opens read-only, and the user is told that its versions
// are refused and why; the Proposals panel offers no proposal, switch or
// merge, each control saying why; an import from a script is refused. B's
// files stay byte for byte as they were, its history one version long.
include("lib/check.js");
var out = args[0];
var win = application.mainWindow();
check("the received model opens", application.openModel(out + "/A.sqlite"));
win.action_Window_Proposal.trigger();
check("the Proposals panel opens", win.ProposalDock != null && win.ProposalDock.visible);
var controls = ["addProposalButton", "mergeProposalsButton", "removeProposalButton", "proposalsComboBox"];
for (var i = 0; i < controls.length; ++i) {
    var control = win.findChild(controls[i]);
    check(controls[i] + " is there", control != null);
    if (control == null)
        continue;
    check(controls[i] + " is disabled", !control.enabled);
    check(controls[i] + " says why: " + control.toolTip,
          control.toolTip.indexOf("The versions of this model are refused: git/.git is a file that names another " +
                                  "repository") == 0);
}
var selectAll = win.findChild("selectAllButton");
check("no proposal's features to select", selectAll != null && !selectAll.enabled);
var model = app.ActiveModel;
var providers = app.GetDataProviders(".geojson");
check("GeoJSON has a provider", providers.length > 0);
if (providers.length > 0) {
    var configs = providers[0].FileConnect(model, out + "/trees.geojson");
    var imported = false;
    for (var c = 0; c < configs.length; ++c)
        imported = imported || configs[c].Import() !== undefined;
    check("nothing is imported into it", !imported);
}
check("the model closes", app.CloseAllDocuments());
report();
app.Exit();
